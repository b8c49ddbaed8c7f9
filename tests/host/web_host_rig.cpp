// The host contract's rig for the web host, under node with the build that
// runs in the page: the rig plays the page, typing keys into the host's
// JavaScript half at once or after the lateness (from a timer, while the
// host's read has set the program aside to wait), and collecting what the
// host shows on the terminal.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <memory>
#include <string>

#include "host/host_contract.h"
#include "host/host_web.h"

namespace {

// The JavaScript of these functions is no C++ for clang-format to lay out.
// clang-format off

// A fresh page: nothing typed, nothing shown.
EM_JS(void, rigOpenPage, (), {
  Module.webTerminal.queued = new Uint8Array(0);
  Module.rigShown = [];
  Module['show'] = (bytes) => Module.rigShown.push(bytes);
});

EM_JS(void, rigType, (const char* keys, int32_t count, int32_t lateMilliseconds), {
  const bytes = HEAPU8.slice(keys, keys + count);
  if (lateMilliseconds > 0) {
    setTimeout(() => Module['typeKeys'](bytes), lateMilliseconds);
  } else {
    Module['typeKeys'](bytes);
  }
});

EM_JS(int32_t, rigShownCount, (), {
  return Module.rigShown.reduce((sum, bytes) => sum + bytes.length, 0);
});

EM_JS(void, rigCopyShown, (char* into), {
  let at = into;
  for (const bytes of Module.rigShown) {
    HEAPU8.set(bytes, at);
    at += bytes.length;
  }
});

// clang-format on

// The page has one terminal for the three standard descriptors; any other
// descriptor is not open.
constexpr int notOpen = 5;

class WebRig : public HostRig {
 public:
  const char* lacks(const Situation& situation, Check check) override {
    if (check == Check::startedProgram || check == Check::signalledProgram)
      return "a page starts no program";
    if (check == Check::existingPath)
      return "a page has no file system, where a path could exist";
    if (situation.interrupted)
      return "no signal interrupts a page";
    switch (situation.endpoint) {
      case Endpoint::terminal:
        if (!situation.terminal.lineMode || !situation.terminal.crToLf ||
            situation.terminal.ignoreCr)
          return "the page's terminal is always in line mode, with Enter as LF";
        return nullptr;
      case Endpoint::closed:
        return nullptr;
      default:
        return check == Check::read || check == Check::write || check == Check::deviceKinds
                   ? "a page has its terminal and nothing else"
                   : nullptr;
    }
  }

  int prepare(const Situation& situation, bool /*forWriting*/) override {
    rigOpenPage();
    host_ = std::make_unique<WebHost>();
    if (situation.endpoint != Endpoint::terminal)
      return notOpen;
    rigType(situation.input.data(), static_cast<int32_t>(situation.input.size()),
            situation.late ? lateMilliseconds : 0);
    return standardInput;
  }

  Host& host() override { return *host_; }
  void finish() override {}

  // What the terminal shows.
  std::string received() override {
    std::string shown(static_cast<size_t>(rigShownCount()), '\0');
    rigCopyShown(shown.data());
    return shown;
  }

  bool singleByteCodePage() override { return true; }

  // There is no file system, so no path exists.
  std::string pathAt(Place place) override {
    return place == Place::existingDirectory ? "/" : "/missing/x";
  }

  ProgramToStart programEndingWith(int32_t /*status*/) override {
    return {"/bin/sh", arguments, "sh"};
  }
  ProgramToStart missingProgram() override {
    return {"/no-such-program", arguments, "no-such-program"};
  }

 private:
  static constexpr const char* arguments[] = {"sh", nullptr};
  std::unique_ptr<WebHost> host_;
};

}  // namespace

std::unique_ptr<HostRig> makeWebRig() { return std::make_unique<WebRig>(); }

#endif  // __EMSCRIPTEN__
