// Programs of the browser build run under Node see the process's environment (the tests read
// ORCHARD_SOURCE_DIR and the like from it); emscripten otherwise gives them a fixed one.
Module['preRun'] = (Module['preRun'] || []).concat([function () { Object.assign(ENV, process.env); }]);
