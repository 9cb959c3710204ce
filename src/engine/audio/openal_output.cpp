#include "engine/audio/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <AL/alext.h>  // the loopback device (tests); the browser's OpenAL has none
#endif

#include "engine/audio/vorbis_decoder.h"
#include "engine/core/log.h"
#include "engine/platform/library_noise.h"

namespace eng::audio {
namespace {

// A streamed clip plays from a queue of buffers of about 93 ms each at 44.1 kHz: eight hold
// three quarters of a second, enough to ride out a slow frame or a scene load.
constexpr int kStreamBuffers = 8;
constexpr int kStreamBufferFrames = 4096;
// Queued when the clip is bound, so that its first frame waits for little decoding; the rest
// fill over the next frames, a few each, so no frame decodes much.
constexpr int kStartBuffers = 3;
constexpr int kFillsPerFrame = 2;

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

ALCdevice* openLoopback([[maybe_unused]] int rate, std::string& why) {
#ifdef __EMSCRIPTEN__
  why = "the browser has no loopback device";
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "the OpenAL library has no loopback device";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  if (!open || !supported) {
    why = "the loopback functions are missing";
    return nullptr;
  }
  ALCdevice* d = open(nullptr);
  if (!d) {
    why = "the loopback device did not open";
    return nullptr;
  }
  if (!supported(d, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(d);
    why = "the loopback device cannot render stereo float";
    return nullptr;
  }
  return d;
#endif
}

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(bool loopback, int loopbackRate) {
  std::string why;
  ALCdevice* d = nullptr;
  if (loopback) {
    d = openLoopback(loopbackRate, why);
  } else {
    platform::LibraryNoise quiet;
    d = alcOpenDevice(nullptr);
  }
  if (!d) {
    log::info("audio: " + (loopback ? why : std::string("no sound device")) + "; running silent");
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  (void)loopbackRate;
  ALCcontext* c = alcCreateContext(d, nullptr);
#else
  const ALCint loopbackAttrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                  ALC_STEREO_SOFT,
                                  ALC_FORMAT_TYPE_SOFT,
                                  ALC_FLOAT_SOFT,
                                  ALC_FREQUENCY,
                                  loopbackRate,
                                  0};
  ALCcontext* c = alcCreateContext(d, loopback ? loopbackAttrs : nullptr);
#endif
  if (!c) {
    alcCloseDevice(d);
    log::info("audio: the sound device refused a context; running silent");
    return nullptr;
  }
  auto out = std::make_unique<OpenAlOutput>(Key{});
  out->device_ = d;
  out->context_ = c;
  out->loopback_ = loopback;
  const ALCchar* n = alcGetString(d, ALC_DEVICE_SPECIFIER);
  out->name_ = loopback ? "loopback" : (n ? n : "OpenAL");
  out->makeCurrent();
  alGetError();
  return out;
}

// A streamed clip's decoder and buffers on one device source.
struct OpenAlOutput::Stream {
  unsigned source = 0;
  ClipRef clip;
  VorbisStream decoder;
  ALuint ids[kStreamBuffers] = {};
  std::vector<ALuint> idle;  // buffers not queued on the source
  bool loop = false;
  bool playing = false;  // meant to play: not paused or stopped
  bool ended = false;    // nothing more to queue: the end of a clip that does not loop
  bool damaged = false;
  std::size_t decodedFrames = 0;  // into the current pass, for the damage report
};

OpenAlOutput::OpenAlOutput(Key) {}

OpenAlOutput::~OpenAlOutput() {
  makeCurrent();
  while (!streams_.empty()) dropStream(streams_.back()->source);
  for (auto& b : buffers_) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(ctx(context_));
  alcCloseDevice(dev(device_));
}

// Several worlds (tests) may each hold a device; the calls go to this one's context.
void OpenAlOutput::makeCurrent() {
  if (alcGetCurrentContext() != ctx(context_)) alcMakeContextCurrent(ctx(context_));
}

unsigned OpenAlOutput::newSource() {
  makeCurrent();
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  // 2D sound: every source sits on the listener, with no distance attenuation.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0);
  return s;
}

void OpenAlOutput::deleteSource(unsigned source) {
  makeCurrent();
  dropStream(source);
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
}

OpenAlOutput::Stream* OpenAlOutput::streamOf(unsigned source) {
  for (auto& s : streams_)
    if (s->source == source) return s.get();
  return nullptr;
}

void OpenAlOutput::dropStream(unsigned source) {
  auto it = std::find_if(streams_.begin(), streams_.end(),
                         [source](const auto& s) { return s->source == source; });
  if (it == streams_.end()) return;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  // A stream loops itself; the source takes the loop flag back for a clip of samples.
  alSourcei(source, AL_LOOPING, (*it)->loop ? AL_TRUE : AL_FALSE);
  alDeleteBuffers(kStreamBuffers, (*it)->ids);
  streams_.erase(it);
}

bool OpenAlOutput::fill(Stream& s, unsigned buffer) {
  const int channels = s.clip->channels;
  decoded_.resize(static_cast<std::size_t>(kStreamBufferFrames) * 2);
  int have = 0;
  bool reopened = false;
  while (have < kStreamBufferFrames) {
    const int n =
        s.decoder.read(decoded_.data() + have * channels, (kStreamBufferFrames - have) * channels);
    if (n < 0) {
      log::error("audio: damaged Vorbis data in \"" + s.clip->path + "\" after " +
                 std::to_string(s.decodedFrames) + " frames; the rest is not played");
      s.ended = s.damaged = true;
      break;
    }
    if (n > 0) {
      have += n;
      s.decodedFrames += static_cast<std::size_t>(n);
      reopened = false;
      continue;
    }
    // The end of the stream: a looping clip goes on from its start (a pass that gives nothing
    // ends it, so an empty stream cannot spin here).
    std::string why;
    if (!s.loop || reopened ||
        !s.decoder.open(s.clip->encoded.data(), static_cast<int>(s.clip->encoded.size()), why)) {
      s.ended = true;
      break;
    }
    s.decodedFrames = 0;
    reopened = true;
  }
  if (have == 0) {
    s.idle.push_back(buffer);
    return false;
  }
  alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, decoded_.data(),
               static_cast<ALsizei>(have * channels * sizeof(std::int16_t)), s.clip->sampleRate);
  alSourceQueueBuffers(s.source, 1, &buffer);
  return true;
}

bool OpenAlOutput::bind(unsigned source, const ClipRef& clip) {
  makeCurrent();
  if (clip->streamed()) {
    Stream* s = streamOf(source);
    if (!s) {
      auto made = std::make_unique<Stream>();
      alGetError();
      alGenBuffers(kStreamBuffers, made->ids);
      if (alGetError() != AL_NO_ERROR) return false;
      made->source = source;
      made->idle.reserve(kStreamBuffers);
      ALint looping = AL_FALSE;
      alGetSourcei(source, AL_LOOPING, &looping);
      made->loop = looping == AL_TRUE;
      s = made.get();
      streams_.push_back(std::move(made));
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);  // unqueues every buffer
    alSourcei(source, AL_LOOPING, AL_FALSE);
    s->idle.assign(std::begin(s->ids), std::end(s->ids));
    s->clip = clip;
    s->playing = s->ended = s->damaged = false;
    s->decodedFrames = 0;
    std::string why;
    if (!s->decoder.open(clip->encoded.data(), static_cast<int>(clip->encoded.size()), why)) {
      log::error("audio: cannot stream \"" + clip->path + "\": " + why);
      dropStream(source);
      return false;
    }
    for (int i = 0; i < kStartBuffers && !s->ended && !s->idle.empty(); ++i) {
      const ALuint b = s->idle.back();
      s->idle.pop_back();
      fill(*s, b);
    }
    return true;
  }
  dropStream(source);
  ALuint id = 0;
  for (auto& b : buffers_)
    if (b.key == clip.get() && b.clip.lock() == clip) id = b.id;
  if (!id) {
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return false;
    const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      log::error("audio: the sound device refused the samples of \"" + clip->path + "\"");
      return false;
    }
    buffers_.push_back({clip, clip.get(), id});
  }
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(id));
  return true;
}

void OpenAlOutput::setParams(unsigned source, float gain, float pitch, bool loop) {
  makeCurrent();
  alSourcef(source, AL_GAIN, gain);
  alSourcef(source, AL_PITCH, pitch);
  if (Stream* s = streamOf(source)) {
    // A stream that reached its end goes on from its start once it loops again.
    if (loop && !s->loop && !s->damaged) s->ended = false;
    s->loop = loop;
    return;
  }
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlOutput::play(unsigned source) {
  makeCurrent();
  if (Stream* s = streamOf(source)) s->playing = true;
  alSourcePlay(source);
}

void OpenAlOutput::pause(unsigned source) {
  makeCurrent();
  if (Stream* s = streamOf(source)) s->playing = false;
  alSourcePause(source);
}

void OpenAlOutput::stop(unsigned source) {
  makeCurrent();
  if (Stream* s = streamOf(source)) s->playing = false;
  alSourceStop(source);
}

void OpenAlOutput::feedStreams() {
  if (streams_.empty()) return;
  makeCurrent();
  for (auto& held : streams_) {
    Stream& s = *held;
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint b = 0;
      alSourceUnqueueBuffers(s.source, 1, &b);
      s.idle.push_back(b);
    }
    for (int i = 0; i < kFillsPerFrame && !s.ended && !s.idle.empty(); ++i) {
      const ALuint b = s.idle.back();
      s.idle.pop_back();
      if (!fill(s, b)) break;
    }
    if (!s.playing) continue;
    ALint state = 0, queued = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    // A source that played all it had stops; it goes on with what has been decoded since.
    if (state == AL_STOPPED && queued > 0) alSourcePlay(s.source);
    if (state == AL_STOPPED && queued == 0 && s.ended) s.playing = false;
  }
}

void OpenAlOutput::pruneBuffers() {
  if (std::none_of(buffers_.begin(), buffers_.end(),
                   [](const Buffer& b) { return b.clip.expired(); }))
    return;
  makeCurrent();
  // A clip can only expire once no source holds it, so its buffer is bound nowhere.
  for (auto& b : buffers_)
    if (b.clip.expired()) alDeleteBuffers(1, &b.id);
  buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                [](const Buffer& b) { return b.clip.expired(); }),
                 buffers_.end());
}

bool OpenAlOutput::render([[maybe_unused]] float* out, [[maybe_unused]] int frames) {
#ifdef __EMSCRIPTEN__
  return false;
#else
  if (!loopback_ || frames <= 0) return false;
  auto renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!renderSamples) return false;
  makeCurrent();
  renderSamples(dev(device_), out, frames);
  return true;
#endif
}

void OpenAlOutput::resume() {
#ifdef __EMSCRIPTEN__
  // The browser creates the audio context suspended until the page has had a tap or key press.
  // clang-format off
  EM_ASM({
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state === "suspended") c.audioCtx.resume();
    }
  });
  // clang-format on
#endif
}

}  // namespace eng::audio
