// The greeting page: greeting runs as a console program in a terminal.
//
// The terminal is only a screen and a keyboard: what is typed goes to the
// program as it is, and the program (its web host) keeps the line mode,
// echo included, as a terminal driver does.  Each start makes a new
// instance of the program from the module compiled once, so a second run
// begins as a fresh process, needs nothing more from the server, and the
// page goes on working offline once it has loaded.
//
// This is a classic script that loads the terminal and the program as
// modules, so that where a browser refuses modules (a page opened as a
// file) it still runs, to say why nothing else does.

const interruptedStatus = 130;
const status = document.getElementById('status');
const again = document.getElementById('again');

function cannotLoad(error) {
  status.textContent = location.protocol === 'file:'
    ? 'greeting could not be loaded: a browser loads it only from a web server, not from a file.'
    : `greeting could not be loaded: ${error}`;
}

function runPage(Terminal, createGreeting) {
  const terminal = new Terminal({
    cols: 80,
    rows: 30,
    // What is on the screen is also read out, row by row.
    screenReaderMode: true,
    cursorBlink: true,
    fontFamily: 'monospace',
    fontSize: 16,
  });
  terminal.open(document.getElementById('terminal'));
  // Tab moves on through the page, as everywhere else, rather than into the
  // line: the console never holds the keyboard.
  terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');

  let compiled = null;
  // The program compiled, once.  A server that does not say the .wasm is
  // WebAssembly still serves it: then it is compiled from its bytes.
  function compiledProgram() {
    if (compiled === null) {
      const bytes = () =>
        fetch('greeting.wasm').then((response) => {
          if (!response.ok) {
            throw new Error(`greeting.wasm: ${response.status} ${response.statusText}`);
          }
          return response.arrayBuffer();
        });
      compiled = WebAssembly.compileStreaming(fetch('greeting.wasm'))
        .catch(() => bytes().then((buffer) => WebAssembly.compile(buffer)));
    }
    return compiled;
  }

  // The instance that is running, to which the keys go; none once it ended.
  let running = null;
  terminal.onData((keys) => {
    if (running !== null) {
      running.typeKeys(keys);
    }
  });

  function failed(error) {
    running = null;
    compiled = null;
    cannotLoad(error);
    again.hidden = false;
  }

  // Once the terminal shows all that the program wrote, the page says how
  // it ended and offers to start it again.
  function ended(code) {
    running = null;
    terminal.write('', () => {
      const why = code === interruptedStatus ? ' (interrupted by Ctrl-C)' : '';
      status.textContent = `greeting ended with status ${code}${why}.`;
      again.hidden = false;
      again.focus();
    });
  }

  function start() {
    again.hidden = true;
    terminal.reset();
    status.textContent = 'greeting is running.';
    const program = {
      show: (bytes) => terminal.write(bytes),
      ended,
      instantiateWasm(imports, receiveInstance) {
        compiledProgram()
          .then((module) => WebAssembly.instantiate(module, imports)
            .then((instance) => receiveInstance(instance, module)))
          .catch(failed);
        return {};
      },
      // The loader's own messages are not the program's output.
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    };
    running = program;
    createGreeting(program).catch(failed);
    terminal.focus();
  }

  again.addEventListener('click', start);
  start();
}

Promise.all([import('./xterm.mjs'), import('./greeting.js')])
  .then(([xterm, greeting]) => runPage(xterm.Terminal, greeting.default))
  .catch(cannotLoad);
