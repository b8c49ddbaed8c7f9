// The web host's half in JavaScript (host_web.cpp is the other): the keys
// typed at the page's terminal wait here, as UTF-8 bytes, until a read of
// the program takes them.
//
// Whoever makes the program's module (the page, or a test under node)
// gives it, before the program starts:
//   show(bytes)     shows a Uint8Array of the program's output or echo
//   ended(status)   the program has ended with this status
// and hands over the keys typed with typeKeys(text), a string or a
// Uint8Array, at any time.
(() => {
  const encoder = new TextEncoder();
  let wake = null;
  const terminal = {
    queued: new Uint8Array(0),
    show: (bytes) => Module['show'](bytes),
    ended: (status) => Module['ended'](status),
    // Settles once a key is waiting.
    typed() {
      if (terminal.queued.length > 0) {
        return Promise.resolve();
      }
      return new Promise((resolve) => {
        wake = resolve;
      });
    },
  };
  Module.webTerminal = terminal;
  Module['typeKeys'] = (keys) => {
    const bytes = typeof keys === 'string' ? encoder.encode(keys) : keys;
    const joined = new Uint8Array(terminal.queued.length + bytes.length);
    joined.set(terminal.queued);
    joined.set(bytes, terminal.queued.length);
    terminal.queued = joined;
    if (wake && bytes.length > 0) {
      const resume = wake;
      wake = null;
      resume();
    }
  };
})();
