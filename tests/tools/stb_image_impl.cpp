// The one translation unit of the test program that compiles the stb image reader.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
