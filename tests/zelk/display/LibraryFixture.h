#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/Library.h"
#include "runtime/Runtime.h"

// A runtime with a library text of controls in the program's class space, forgotten after the test.
class LibraryFixture : public ::testing::Test {
  protected:
    runtime::Runtime rt{runtime::Runtime::Options{}};

    void loadLibrary(const char* libraryText) {
        std::string error;
        auto pkg = runtime::AssetPackage::fromText(libraryText, DELVORA_SOURCE_DIR, &error);
        ASSERT_TRUE(pkg) << error;
        runtime::ClassSpace::main().addPackage(pkg);
    }
    void TearDown() override { runtime::ClassSpace::main().clear(); }
};
