// Lets the DOSBox-X of the npm package `emulators` give Node its turn only where the emulator can
// come back: at a moment when every WebAssembly function on the call stack can be rewound.
//
// The emulator gives the turn back by unwinding its whole call stack (Emscripten's Asyncify) and
// rewinding it afterwards. Only the functions the build instrumented can do that, and this build
// (8.4.2) leaves out some that do reach the sleep, DOS_Terminate among them: a program ends, DOS
// closes the files it left open, a file it wrote asks DOS for the date and time to stamp it
// (LocalFile::Close -> UpdateLocalDateTime -> CALLBACK_RunRealInt(0x21)), and that nested run of the
// machine is where the emulator sleeps once 24 ms of the host's time have passed since the last
// sleep. DOS_Terminate, which cannot unwind, then goes on closing the next handles while the stack
// unwinds, and DOS_CloseFile calls through a function pointer it never loaded: "RuntimeError: null
// function or function signature mismatch". A loaded host makes every emulated instruction take
// longer, so more of those closes outlast the 24 ms.
//
// So each sleep the emulator asks for is looked at: with a function on the stack that cannot be
// rewound it is answered at once (the emulator goes on without giving the turn back, and sleeps at
// its next chance, a millisecond of emulated time later); otherwise it sleeps as it would.
"use strict";
const fs = require("fs");

const ASYNCIFY_STATE_CHECK = [0x23, 0x02, 0x41, 0x02, 0x46];  // global.get 2; i32.const 2; i32.eq

// One flag a function index: whether the function can be rewound. An instrumented function tests
// Asyncify's state global for "rewinding" (checked against the disassembled 8.4.2 build: the
// functions holding this sequence are exactly the ones that read that global).
function rewindable(wasm) {
    let at = 8;
    const leb = () => {
        let value = 0, shift = 0, byte;
        do {
            byte = wasm[at++];
            value += (byte & 0x7f) * 2 ** shift;
            shift += 7;
        } while (byte & 0x80);
        return value;
    };
    let imported = 0;
    while (at < wasm.length) {
        const section = wasm[at++], size = leb(), end = at + size;
        if (section === 2) {  // imports: the functions among them come first in the index space
            for (let count = leb(); count > 0; --count) {
                for (let names = 0; names < 2; ++names) {
                    const length = leb();
                    at += length;
                }
                const kind = wasm[at++];
                if (kind === 0) {
                    leb();
                    ++imported;
                } else if (kind === 1 || kind === 2) {
                    if (kind === 1) ++at;
                    const flags = leb();
                    leb();
                    if (flags & 1) leb();
                } else if (kind === 3) {
                    at += 2;
                } else {
                    ++at;
                    leb();
                }
            }
        } else if (section === 10) {  // code: the bodies of the module's own functions
            const count = leb();
            const flags = new Uint8Array(imported + count);
            for (let index = imported; index < imported + count; ++index) {
                const bodyEnd = leb() + at;
                for (let p = at; p + ASYNCIFY_STATE_CHECK.length <= bodyEnd && !flags[index]; ++p) {
                    flags[index] = ASYNCIFY_STATE_CHECK.every((byte, i) => wasm[p + i] === byte) ? 1 : 0;
                }
                at = bodyEnd;
            }
            return flags;
        }
        at = end;
    }
    throw new Error("the emulator's WebAssembly has no code section");
}

// Makes `compiled` (the package's loaded DOSBox-X) hand every module it starts a sleep that first
// looks at the stack. Returns the counts: `held`, sleeps answered at once; `taken`, sleeps slept.
// `guard` false lets the emulator sleep in a frame that cannot rewind, as it does unguarded (to
// show the crash).
function guardSleeps(compiled, wasmPath, { guard = true } = {}) {
    const canRewind = rewindable(fs.readFileSync(wasmPath));
    const counts = { held: 0, taken: 0 };
    const instantiate = compiled.instantiate.bind(compiled);
    compiled.instantiate = (module) => {
        let sleep;
        // The emulator sets Module.sync_sleep when it starts, and calls it for every sleep it takes.
        Object.defineProperty(module, "sync_sleep", {
            configurable: true,
            get: () => sleep,
            set: (original) => {
                sleep = original && ((wakeUp) => {
                    const limit = Error.stackTraceLimit;
                    Error.stackTraceLimit = Infinity;
                    const stack = new Error().stack;
                    Error.stackTraceLimit = limit;
                    const frames = Array.from(stack.matchAll(/wasm-function\[(\d+)\]/g), (match) => Number(match[1]));
                    // The innermost frame is the emulator's own sleep, which can always be rewound: if
                    // it reads otherwise, this is not the build the flags were read from.
                    if (frames.length === 0 || !canRewind[frames[0]]) {
                        throw new Error("rewind_guard: the emulator's sleep is not among its rewindable functions " +
                                        "(another build of the emulators package?)");
                    }
                    if (!guard || frames.every((index) => canRewind[index])) {
                        ++counts.taken;
                        return original(wakeUp);
                    }
                    ++counts.held;
                    return wakeUp();  // at once, before Asyncify starts unwinding: the call just returns
                });
            },
        });
        return instantiate(module);
    };
    return counts;
}

module.exports = { guardSleeps, rewindable };
