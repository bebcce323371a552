#pragma once

// MDagPathArray is declared beside MDagPath.
#include <maya/MDagPath.h>
