// What the generator's mesh builders use: the tools' object-file meshes and the shaping helpers.
#pragma once

#include "object_file/object_file.h"
#include "shape_math.h"
