// The end of a context in a page. Every context the program makes is made on the canvas's one
// WebGL context, which lives as long as the page: what a context made there (textures,
// buffers, shaders) and the settings it changed outlive it unless they are taken down when it
// ends. The drawing layer, which made them, hands the platform what takes them down.
#pragma once

// release runs each time a context ends, with that context current, before it goes; it
// leaves the canvas's context as a new one finds it. One at a time: a later call replaces it.
void whenContextEnds(void (*release)());
