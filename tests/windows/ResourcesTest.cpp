// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows resources the executables carry: the version block, read back
// through the version API as Explorer shows it, and the program icon. This test
// program is built with the desktop program's resource script, and checks the
// command-line verifier lying next to it as well.
#include <windows.h>
// after windows.h, which it builds on
#include <winver.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Asks Windows for the path of the running executable and keeps only its folder, so the programs
// under test are found whatever the current directory is.
std::filesystem::path FolderOfThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length proves the path whole. Otherwise the buffer doubles, from 260 to 520 to
        // 1040 characters, and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

// An absent version resource and a failed read both give an empty vector, which the caller must
// test before querying the block.
std::vector<BYTE> VersionBlockOf(const std::filesystem::path& program) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, block.data())) {
        block.clear();
    }
    return block;
}

// The key's eight hex digits are language 0804 and code page 03a8, which is 936, the same pair the
// test expects under Translation. The text is copied out of the block, and a missing entry gives a
// marker that shows up in the failed comparison.
std::wstring StringValue(std::vector<BYTE>& block, const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\080403a8\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        !value) {
        return L"(missing)";
    }
    return std::wstring(value, length > 0 ? length - 1 : 0);  // length counts the NUL
}

class VersionBlockTest : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(VersionBlockTest, IsVersionOneInChineseWithCodePage936) {
    const std::filesystem::path program = FolderOfThisProgram() / GetParam();
    std::vector<BYTE> block = VersionBlockOf(program);
    ASSERT_FALSE(block.empty()) << "no version block in " << program;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query returns a pointer into the block, so the block has to outlive it.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high word is the major and the low word the minor number: 0x00010000 is 1.0, and the
    // zero LS half makes it 1.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes are exactly one pair of WORDs, language then code page, which makes reading index
    // 1 valid.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);  // Chinese (PRC)
    EXPECT_EQ(translation[1], 936);

    EXPECT_EQ(StringValue(block, L"FileDescription"), L"用于检查数据文件大小是否正确");
    EXPECT_EQ(StringValue(block, L"FileVersion"), L"1.0.0.0");
    EXPECT_EQ(StringValue(block, L"ProductVersion"), L"1.0.0.0");
}

// Test names may hold only letters, digits and underscores, so the file names, with their dots and
// hyphens, are replaced by labels chosen by index.
INSTANTIATE_TEST_SUITE_P(Programs, VersionBlockTest,
                         ::testing::Values(L"windows_tests.exe", L"datacheck-cli.exe"),
                         [](const auto& info) {
                             return info.index == 0 ? std::string("DesktopResources")
                                                    : std::string("CommandLine");
                         });

// The icon is the program's first: Explorer and the task bar show the first
// icon group, and a window gets it for its title bar by id 1.
class ProgramIconTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramIconTest, HasEverySizeWindowsAsksFor) {
    const int size = GetParam();
    HMODULE self = GetModuleHandleW(nullptr);
    const HRSRC group = FindResourceW(self, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    // Resource memory belongs to the loaded module, so nothing here is freed.
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(self, group)));
    ASSERT_NE(directory, nullptr);

    // The image Windows picks for this size must be exactly this size.
    const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    const HRSRC image = FindResourceW(self, MAKEINTRESOURCEW(id), RT_ICON);
    ASSERT_NE(image, nullptr);
    const DWORD bytes = SizeofResource(self, image);
    auto* data = static_cast<BYTE*>(LockResource(LoadResource(self, image)));
    ASSERT_NE(data, nullptr);
    // The furthest read below is the four bytes from offset 20, ending at byte 23.
    ASSERT_GE(bytes, 24u);
    const auto bigEndian = [&](int at) {
        return (DWORD{data[at]} << 24) | (DWORD{data[at + 1]} << 16) | (DWORD{data[at + 2]} << 8) |
               DWORD{data[at + 3]};
    };
    // Offsets 16 and 20 hold width and height in a PNG header, so each image must be stored as
    // PNG. The lookup settles for the nearest image when a size is absent, and this comparison
    // exposes that. Bytes 00 00 01 00 read as 256.
    EXPECT_EQ(bigEndian(16), static_cast<DWORD>(size)) << "width of image " << id;
    EXPECT_EQ(bigEndian(20), static_cast<DWORD>(size)) << "height of image " << id;

    HICON icon =
        CreateIconFromResourceEx(data, bytes, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr) << "image " << id << " does not load as an icon";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap, so its mask is measured; that mask is double height,
    // but its width is still the icon's.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    // GetIconInfo hands over copies of both bitmaps, which the caller must delete apart from the
    // icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgramIconTest, ::testing::Values(16, 32, 48, 256));

}  // namespace
