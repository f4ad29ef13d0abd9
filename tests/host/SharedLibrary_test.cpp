// Libraries opened at run time: bound functions that work, and clear reasons when they cannot be had.
#include "host/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Always there on the machines the game runs on, and stable in what it offers.
constexpr const char* kLibc = "libc.so.6";

TEST(SharedLibrary, BindsTypedFunctionsThatWork) {
    SharedLibrary libc(kLibc);
    EXPECT_TRUE(libc.Problem().empty());
    auto* length = libc.Bind<size_t(const char*)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("falKRIM"), 7U);
    EXPECT_TRUE(libc.Open());
    EXPECT_TRUE(libc.Problem().empty());
}

TEST(SharedLibrary, NamesWhatIsMissing) {
    SharedLibrary absent("libfalkrim-absent.so.9");
    EXPECT_FALSE(absent.Open());
    EXPECT_NE(absent.Problem().find("libfalkrim-absent.so.9"), std::string::npos) << absent.Problem();
    EXPECT_EQ(absent.Bind<void()>("anything"), nullptr);

    SharedLibrary libc(kLibc);
    EXPECT_EQ(libc.Bind<void()>("falkrim_no_such_function"), nullptr);
    EXPECT_NE(libc.Problem().find("falkrim_no_such_function"), std::string::npos) << libc.Problem();
    // A missing function leaves the rest of the library usable.
    auto* length = libc.Bind<size_t(const char*)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("abc"), 3U);
}

TEST(SharedLibrary, RequireEndsLikeTheLoaderWhenSomethingIsMissing) {
    EXPECT_EXIT(
        {
            SharedLibrary absent("libfalkrim-absent.so.9");
            absent.Require<void()>("anything")();
        },
        ::testing::ExitedWithCode(127), "error while loading shared libraries: libfalkrim-absent\\.so\\.9");
    EXPECT_EXIT(
        {
            SharedLibrary libc(kLibc);
            libc.Require<void()>("falkrim_no_such_function")();
        },
        ::testing::ExitedWithCode(127), "falkrim_no_such_function");
    SharedLibrary libc(kLibc);
    EXPECT_EQ(libc.Require<size_t(const char*)>("strlen")("ab"), 2U);
}

} // namespace
