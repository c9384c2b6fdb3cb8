// Every language key the program looks up, so the screens name them in one
// place and the shipped language files can be checked against the list. Keys
// made at run time ("Language#" + a file name) are not listed.
#pragma once

namespace screens::language_keys {

// Start-up and the skin.
inline constexpr char16_t NoSkins[] = u"NoSkins";
inline constexpr char16_t skin_ProgramName[] = u"skin_ProgramName";
inline constexpr char16_t skin_Ok[] = u"skin_Ok";
inline constexpr char16_t skin_Close[] = u"skin_Close";

// Storage label of main memory.
inline constexpr char16_t Menu_MainMemory[] = u"Menu_MainMemory";

// Error dialog texts of the main screen.
inline constexpr char16_t Sorry_card_problem[] = u"Sorry_card_problem";
inline constexpr char16_t Sorry_no_memory[] = u"Sorry_no_memory";
inline constexpr char16_t Sorry_too_slow_device[] = u"Sorry_too_slow_device";

// The main menu tree.
inline constexpr char16_t MainMenu[] = u"MainMenu";
inline constexpr char16_t File[] = u"File";
inline constexpr char16_t Settings[] = u"Settings";
inline constexpr char16_t Cancel[] = u"Cancel";
inline constexpr char16_t DeleteFiles[] = u"DeleteFiles";
// Holds "%count%", replaced by the number of notes to delete.
inline constexpr char16_t Confirm_deleting[] = u"Confirm_deleting";
inline constexpr char16_t Move[] = u"Move";
inline constexpr char16_t Sorry_cannot_move_files[] = u"Sorry_cannot_move_files";
inline constexpr char16_t Refresh[] = u"Refresh";
inline constexpr char16_t AutoRecord[] = u"AutoRecord";
inline constexpr char16_t Speaker[] = u"Speaker";
inline constexpr char16_t Format[] = u"Format";
inline constexpr char16_t Mp3Low[] = u"Mp3Low";
inline constexpr char16_t Mp3Middle[] = u"Mp3Middle";
inline constexpr char16_t Mp3High[] = u"Mp3High";
inline constexpr char16_t Boost[] = u"Boost";
inline constexpr char16_t BoostOff[] = u"BoostOff";
inline constexpr char16_t Boost1[] = u"Boost1";
inline constexpr char16_t Boost2[] = u"Boost2";
inline constexpr char16_t Boost3[] = u"Boost3";
inline constexpr char16_t QuickRecord[] = u"QuickRecord";
inline constexpr char16_t SelectButton[] = u"SelectButton";
inline constexpr char16_t Language[] = u"Language";
inline constexpr char16_t Minimize[] = u"Minimize";
inline constexpr char16_t Help[] = u"Help";
// The help page's file name in "%app_path%/help/".
inline constexpr char16_t Help_link[] = u"Help_link";
inline constexpr char16_t About[] = u"About";
// Put before the version number in the About screen.
inline constexpr char16_t Version[] = u"Version";
inline constexpr char16_t Exit[] = u"Exit";

// The playback screen and its menu.
inline constexpr char16_t Menu[] = u"Menu";
inline constexpr char16_t Delete[] = u"Delete";
inline constexpr char16_t Append[] = u"Append";
inline constexpr char16_t Send[] = u"Send";
// Error dialog text when the mail program cannot be started for "Send".
inline constexpr char16_t Sorry_cannot_send[] = u"Sorry_cannot_send";

inline constexpr const char16_t* all[] = {
    NoSkins, skin_ProgramName, skin_Ok, skin_Close, Menu_MainMemory, Sorry_card_problem, Sorry_no_memory,
    Sorry_too_slow_device, MainMenu, File, Settings, Cancel, DeleteFiles, Confirm_deleting, Move,
    Sorry_cannot_move_files, Refresh, AutoRecord, Speaker, Format, Mp3Low, Mp3Middle, Mp3High, Boost,
    BoostOff, Boost1, Boost2, Boost3, QuickRecord, SelectButton, Language, Minimize, Help, Help_link, About,
    Version, Exit, Menu, Delete, Append, Send, Sorry_cannot_send,
};

}
