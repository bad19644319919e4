// One DOSBox-X run under Node for the test kit (dostest.dosboxx): the emulator of the npm package
// `emulators` (DOSBox-X built to WebAssembly, installed beside this file) runs a bundle until DOS
// has made the marker file or time is up, then every file DOS left is written out.
//
// Usage: node run_dosboxx.js BUNDLE.zip MANIFEST MARKER OUT SECONDS
//   BUNDLE    a ZIP of the run's files and .jsdos/dosbox.conf, unpacked as the emulator's file
//             system; its [autoexec] mounts folders and images of it as drives
//   MANIFEST  "SIZE PATH" lines: the files of the bundle, to tell what DOS made
//   MARKER    the path whose appearance in the file system ends the run (kit/DONE.TXT)
//   OUT       a folder: OUT/files/... every file at the end, OUT/console.txt what DOS printed
// The last line printed is the outcome: "OUTCOME finished", "OUTCOME timed-out",
// "OUTCOME crashed MADE message" when the emulator itself failed (a WebAssembly RuntimeError),
// MADE being how many files DOS had made or changed by the last look, or "OUTCOME failed message".
//
// Files are read back only once the file tree lists them: asking the emulator for a file that DOS
// has not made yet keeps DOS from making it afterwards. (Looking at the tree and reading files are
// JavaScript on the emulator's in-memory file system: they do not enter the emulator.)
//
// The emulator sleeps only where it can come back (rewind_guard.js): without that, a program that
// ended with a written file open crashed it now and then, and most of the time on a loaded host.
// TESTKIT_DOSBOXX_SLEEPS=unguarded lets the emulator sleep where it cannot come back (the crash).
"use strict";
const fs = require("fs");
const path = require("path");
const { guardSleeps } = require("./rewind_guard");

const LOOK_EVERY_MS = 100;
const [bundlePath, manifestPath, marker, out, seconds] = process.argv.slice(2);
const dist = path.join(__dirname, "node_modules", "emulators", "dist");
const printed = [];
let ci = null;
let lastLook = new Map();  // path -> size
const folders = new Set();  // every folder at the last look, empty ones too
let ended = false;
let sleeps = null;  // rewind_guard's counts

const bundled = new Map(fs.readFileSync(manifestPath, "latin1").split("\n").filter(Boolean).map((line) => {
    const space = line.indexOf(" ");
    return [line.slice(space + 1), Number(line.slice(0, space))];
}));

function flatten(node, prefix, into) {
    for (const child of node.nodes || []) {
        const name = prefix ? prefix + "/" + child.name : child.name;
        if (child.nodes === null) {
            into.set(name, child.size);
        } else {
            folders.add(name);
            flatten(child, name, into);
        }
    }
    return into;
}

async function look() {
    folders.clear();
    lastLook = flatten(await ci.fsTree(), "", new Map());
    return lastLook;
}

function madeByDos(files) {
    let count = 0;
    for (const [name, size] of files) if (!name.startsWith(".jsdos/") && bundled.get(name) !== size) ++count;
    return count;
}

function finish(outcome, code) {
    if (ended) return;
    ended = true;
    fs.writeFileSync(path.join(out, "console.txt"), printed.join(""));
    if (sleeps) process.stdout.write(`SLEEPS ${sleeps.taken} taken, ${sleeps.held} held back (a frame that cannot rewind)\n`);
    process.stdout.write(`OUTCOME ${outcome}\n`);
    process.exit(code);
}

function failed(error) {
    const text = String((error && error.stack) || error);
    const first = text.split("\n")[0];
    process.stdout.write(text + "\n");
    if (/RuntimeError/.test(first)) finish(`crashed ${madeByDos(lastLook)} ${first}`, 3);
    finish(`failed ${first}`, 2);
}

process.on("uncaughtException", failed);
process.on("unhandledRejection", failed);

async function writeBack(files) {
    for (const name of folders) if (!name.startsWith(".jsdos")) fs.mkdirSync(path.join(out, "files", ...name.split("/")), { recursive: true });
    for (const name of files.keys()) {
        if (name.startsWith(".jsdos/")) continue;
        const target = path.join(out, "files", ...name.split("/"));
        fs.mkdirSync(path.dirname(target), { recursive: true });
        fs.writeFileSync(target, await ci.fsReadFile(name));
    }
}

(async () => {
    require(path.join(dist, "emulators.js"));
    const emulators = global.emulators;
    emulators.pathPrefix = dist + "/";
    sleeps = guardSleeps(await (await emulators.wasmModules()).dosboxx(), path.join(dist, "wdosbox-x.wasm"), {
        guard: process.env.TESTKIT_DOSBOXX_SLEEPS !== "unguarded",
    });
    const limit = Date.now() + Number(seconds) * 1000;
    ci = await emulators.dosboxXNode(new Uint8Array(fs.readFileSync(bundlePath)));
    ci.events().onStdout((text) => printed.push(text.endsWith("\n") ? text : text + "\n"));
    let outcome = "timed-out";
    while (Date.now() < limit) {
        if ((await look()).has(marker)) {
            outcome = "finished";
            break;
        }
        await new Promise((resolve) => setTimeout(resolve, LOOK_EVERY_MS));
    }
    ci.pause();
    await writeBack(await look());
    finish(outcome, 0);
})().catch(failed);
