// The library that holds the precompiled header of the libraries with windows; it has no code of
// its own.
