// Start-up of the real program from a copy of its folder that lacks what it
// needs: no language files, no default skin, no splash skin, a default skin
// whose main screen lacks a widget. Each ends with a message naming the
// problem (on standard error without a display) and exit code 1; a recording
// the start command began keeps its file.
#include "tests/e2e/ProgramFixture.h"

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class StartupTest : public test::ProgramFixture {
protected:
    // A program folder with the binary, the skins, the languages and the keypad letters.
    std::string copy_program()
    {
        fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
        fs::path copy = fs::path(m_program.path()) / "prog";
        fs::create_directories(copy / "skins" / "bin");
        fs::copy_file(bin / "tellmark", copy / "tellmark");
        fs::copy(bin / "skins" / "bin", copy / "skins" / "bin", fs::copy_options::recursive);
        for (const char* file : { "english.lng", "russian.lng", "keyboard.txt", "Voicbeep.wav", "RecEnd.wav" })
            if (fs::exists(bin / file))
                fs::copy_file(bin / file, copy / file);
        return copy.string();
    }
    static void rename_in_file(const std::string& path, const std::u16string& from, const std::u16string& to)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string a(reinterpret_cast<const char*>(from.data()), from.size() * 2);
        std::string b(reinterpret_cast<const char*>(to.data()), to.size() * 2);
        auto at = bytes.find(a);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, a.size(), b);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    test::TempDir m_program;
};

TEST_F(StartupTest, MissingPiecesEndTheProgramWithAMessage)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* arguments;
        const char* message;
        bool keeps_recording;
    } cases[] = {
        { "no languages", [](const std::string& p) { fs::remove(p + "/english.lng"); fs::remove(p + "/russian.lng"); },
            "", "No languages, please reinstall", false },
        { "no default skin", [](const std::string& p) { fs::remove(p + "/skins/bin/default.skin"); },
            "", "screen design files are missing", false },
        { "no splash", [](const std::string& p) { fs::remove(p + "/skins/bin/splash.skin"); },
            "", "FormSplash", false },
        { "main screen lacks a widget",
            [](const std::string& p) { rename_in_file(p + "/skins/bin/default.skin", u"btnMenu", u"btnMenX"); },
            "record", "widget {btnMenu} not found in {FormMain}", true },
    };
    for (const auto& c : cases) {
        fs::remove_all(fs::path(m_program.path()) / "prog");
        fs::remove_all(notes_folder());
        std::string program = copy_program();
        c.damage(program);
        auto [status, out] = test::shell(test::shell_quoted(program + "/tellmark") + " " + c.arguments + " 2>&1");
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        auto notes = fs::exists(notes_folder()) ? mp3s(notes_folder()) : std::vector<std::string> {};
        EXPECT_EQ(notes.size(), c.keeps_recording ? 1u : 0u) << c.name;
    }
}

}
