# Writes the site's licences.txt: the notices of everything the site holds, as a Debian package's
# copyright file does. The project's own licence and third-party notice (the bundled font), then
# the emscripten runtime compiled into nledit.wasm and nledit.js (musl, libc++, libc++abi,
# compiler-rt, the JavaScript library), from Debian's copyright file of emscripten.
# Variables: SOURCE (the project's folder), EMSCRIPTEN_COPYRIGHT (that file), OUTPUT.
file(READ ${SOURCE}/LICENSE licence)
file(READ ${SOURCE}/NOTICE notice)
file(READ ${EMSCRIPTEN_COPYRIGHT} emscripten)
file(WRITE ${OUTPUT}
     "NL-Edit in the browser: the licences of what this site holds\n"
     "==============================================================\n\n"
     "nledit (the editor, compiled into nledit.wasm and nledit.js; the page; the font and samples)\n"
     "--------------------------------------------------------------------------------------------\n"
     "${licence}\n${notice}\n"
     "The emscripten runtime (the C and C++ libraries and the JavaScript glue compiled into nledit.wasm\n"
     "and nledit.js: musl, libc++, libc++abi, compiler-rt and emscripten's own library), as Debian's\n"
     "emscripten package gives its notices\n"
     "-------------------------------------------------------------------------------------------------\n"
     "${emscripten}")
