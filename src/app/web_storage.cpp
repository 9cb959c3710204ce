/*
 * Bridges the game's data folder to IndexedDB through Emscripten's file system. Opening parks the
 * callback in a static, mounts the folder and starts the copy-in, whose end calls back into C++.
 * Later syncs set a dirty flag, and schedule and flush turn it into copies out.
 */
#include "app/web_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace tumbix {

namespace {

std::function<void()>& readyCallback() {
  static std::function<void()> ready;
  return ready;
}

// Module.tumbixStorage holds the copy-out state; the page's test reads `syncs` from it.
EM_JS(void, tumbix_storage_open, (const char* folder), {
  var s = Module.tumbixStorage = {busy : false, dirty : false, last : 0, timer : null, syncs : 0};
  if (typeof indexedDB == 'undefined') {
    _tumbix_storage_ready();
    return;
  }
  var dir = UTF8ToString(folder);
  FS.mount(IDBFS, {}, dir);
  s.flush = function() {
    if (s.busy || !s.dirty) return;
    s.busy = true;
    // Cleared before the copy starts, so a write landing during it sets the flag again and the
    // schedule call at the end picks it up.
    s.dirty = false;
    s.last = Date.now();
    FS.syncfs(
        false, function(e) {
          s.busy = false;
          s.syncs++;
          if (e) console.error('tumbix: saving to browser storage: ' + e);
          s.schedule();
        });
  };
  s.schedule = function() {
    if (s.busy || s.timer || !s.dirty) return;
    // With a copy begun at 1000 ms and a write at 1200, the timer waits 300 ms.
    var wait = s.last + 500 - Date.now();
    if (wait <= 0) {
      s.flush();
      return;
    }
    s.timer = setTimeout(
        function() {
          s.timer = null;
          s.flush();
        },
        wait);
  };
  document.addEventListener(
      'visibilitychange', function() {
        if (document.visibilityState == 'hidden') s.flush();
      });
  window.addEventListener(
      'pagehide', function() { s.flush(); });
  FS.syncfs(
      true, function(e) {
        if (e) console.error('tumbix: reading browser storage: ' + e);
        s.mounted = true;
        _tumbix_storage_ready();
      });
});

// Does nothing until the copy-in has ended; without IndexedDB that stays so, as mounted is never
// set.
EM_JS(void, tumbix_storage_sync, (), {
  var s = Module.tumbixStorage;
  if (!s || !s.mounted) return;
  s.dirty = true;
  s.schedule();
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tumbix_storage_ready() {
  std::function<void()> ready = std::move(readyCallback());
  if (ready) ready();
}

void openWebStorage(const std::string& folder, std::function<void()> ready) {
  readyCallback() = std::move(ready);
  tumbix_storage_open(folder.c_str());
}

void syncWebStorage() { tumbix_storage_sync(); }

}  // namespace tumbix

#endif
