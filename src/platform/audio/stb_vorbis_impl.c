/* stb_vorbis's decoder itself, compiled once as C (it is a single-file library). */
#include <stb/stb_vorbis.h>
