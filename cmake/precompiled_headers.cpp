// The targets that build the shared precompiled headers need a source file of their own;
// the headers are the whole point, so it holds nothing.
