#pragma once
// One line of a UI script as the parser read it: the verb and what it acts
// on, ready for the script to perform.
#include <cstdint>
#include <string>
#include <vector>

struct UiAction {
    int line = 0;
    std::string verb;
    std::vector<std::string> words;  // the words after the verb, quotes taken off
    std::string rest;  // the text after the verb, as written
    std::string text;  // type and menu: the text in the programs' code page
    int virtualKey = 0;  // key
    bool right = false;  // click: the right button
    bool shift = false;  // click, drag and key: the modifier keys held meanwhile
    bool ctrl = false;
    bool alt = false;
    std::vector<std::string> points;  // drag: X and Y of each point, as written
    uint32_t milliseconds = 0;  // wait
};
