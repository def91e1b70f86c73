// The parser's and rasteriser's bodies, compiled once.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// SDL_image's copy names the calling convention of its sort callback: the default one here.
#define SDLCALL

#define NANOSVG_IMPLEMENTATION
#include "nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "nanosvgrast.h"
