// The greeting page: greeting runs as a console program in a terminal.
//
// The terminal is only a screen and a keyboard: what is typed goes to the
// program as it is, and the program (its web host) keeps the line mode,
// echo included, as a terminal driver does.  Each start makes a new
// instance of the program from the module compiled once, so a second run
// begins as a fresh process, needs nothing more from the server, and the
// page goes on working offline once it has loaded.
import { Terminal } from './xterm.mjs';
import createGreeting from './greeting.js';

const interruptedStatus = 130;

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
const status = document.getElementById('status');
const again = document.getElementById('again');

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
  status.textContent = location.protocol === 'file:'
    ? 'greeting could not be loaded: a browser loads it only from a web server, not from a file.'
    : `greeting could not be loaded: ${error}`;
  compiled = null;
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
