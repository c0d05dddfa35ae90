// OpenGL for the renderer: desktop GL 3.3 core entry points, used only within the OpenGL ES 3.0
// feature set so the same code and shaders run on a phone's GLES 3 driver.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
