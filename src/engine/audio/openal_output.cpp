#include "engine/audio/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <AL/alext.h>  // the loopback device (tests); the browser's OpenAL has none
#endif

#include "engine/core/log.h"
#include "engine/platform/library_noise.h"

namespace eng::audio {
namespace {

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

OpenAlOutput::~OpenAlOutput() {
  makeCurrent();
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
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
}

bool OpenAlOutput::bind(unsigned source, const ClipRef& clip) {
  makeCurrent();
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
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlOutput::play(unsigned source) {
  makeCurrent();
  alSourcePlay(source);
}

void OpenAlOutput::pause(unsigned source) {
  makeCurrent();
  alSourcePause(source);
}

void OpenAlOutput::stop(unsigned source) {
  makeCurrent();
  alSourceStop(source);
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
