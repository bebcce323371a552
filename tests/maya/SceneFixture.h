#pragma once

// Test fixture shared by the Maya stand-in tests: a fresh scene around every test.

#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <gtest/gtest.h>

// Every test starts from an empty scene in film units.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { mayastub::resetScene(); }
    void TearDown() override { mayastub::resetScene(); }
};
