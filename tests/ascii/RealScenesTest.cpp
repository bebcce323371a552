// Scenes written by Maya itself (2016 to 2024), read from the shared scene folder.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MDagPath.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <mayastub/Scene.h>

#include "ReaderInternal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
