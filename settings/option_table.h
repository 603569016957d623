// The option table: five pages of rows, each row with its caption, kind, value, largest value and the
// row it depends on; the page titles; the interface texts read from "lang.ini" (English built in); and
// what a tap on a row's switch or arrows does to its value.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"

// Row kinds.
#define ROW_LABEL 0          // caption only, ScaleValue(20) high
#define ROW_SWITCH 1         // on / off
#define ROW_SECONDS 2        // 0, 5..20, 25..60 seconds
#define ROW_CHOICE 4         // a choice with arrows and a text
#define ROW_NUMBER 6         // a number with arrows
#define ROW_DISPLAY_MODE 20  // the display back-end's name
#define ROW_ALBUM_LAYOUT 21  // the album layout's name

#define OPTION_PAGES 6
#define OPTION_ROWS 20
#define OPTION_SHOWN_PAGES 5
#define OPTION_TEXT_CHARS 50

// dependsOn: 0 always enabled, 255 never, n: disabled while row n (from 1) of the page has the value 0
// or is itself disabled by its own dependsOn.
#define DEPENDS_NEVER 255

struct OptionRow {
  WCHAR label[OPTION_TEXT_CHARS];
  BYTE kind;
  int32_t value;
  int32_t max;
  BYTE dependsOn;
  BYTE arrowPressed;  // 0 none, 1 the left arrow (or the switch), 2 the right arrow
  int32_t min;        // the smallest value the arrows reach (a seconds row reaches 0 only when it is 0)
};

struct PageHeader {
  WCHAR title[OPTION_TEXT_CHARS];
  BYTE rowCount;
};

extern OptionRow OptionRows[OPTION_PAGES][OPTION_ROWS];
extern PageHeader PageHeaders[OPTION_PAGES];

// The interface texts, read once at start-up.
struct UiTexts {
  WCHAR ok[10], no[10], yes[10], save[10], defaults[50], cancel[10];
  WCHAR normal[10], topmost[10], bottom[10], changeTo[20];
  WCHAR on[50], off[50], option[10];
  WCHAR settings[50], noService[20], flightMode[20], nextSong[50], shuffle[50], donate[50];
};
extern UiTexts Texts;

// The text of `key` from the open "lang.ini" (or none), at most maximum - 1 characters, else the default.
void ReadLangText(FILE* file, const WCHAR* key, WCHAR* text, const WCHAR* default_text, int maximum);
// Opens "lang.ini" of the program folder (null when it does not open).
FILE* OpenSettingsLangFile();

// Reads the interface texts and renders their pictures (RenderUiTexts); then the table from the loaded
// settings (Settings) and the row captions.
void LoadUiTexts();
void BuildOptionTable();
// The texts and the table without rendering anything (also what the two above do first).
void ReadUiTexts(FILE* file);
void FillOptionTable(FILE* file);

// TRUE when the row (index from 0) of the page ignores taps and is veiled.
BOOL IsOptionDisabled(int page, int row);

// Value rules. The seconds stepper: left, value - 1 below 21, else - 5, a value below 5 becomes 0 (or
// the row's minimum, when that is larger); right, value + 1 below 20, else + 5, kept within 5..60.
int32_t StepSeconds(int32_t value, BOOL right, int32_t min);
// Choices and numbers: one step, kept within min..max.
int32_t StepChoice(int32_t value, BOOL right, int32_t min, int32_t max);
// A tap on the row's switch (any side) or on its left or right arrow; renders a changed choice's text
// again. TRUE when the value changed.
BOOL ApplyRowTap(OptionRow* row, BOOL right);

// Renders the pictures of the texts (drawing), and the DisplayMode and AlbumLayout names for their
// rows' values.
void RenderUiTexts();
void RenderChoiceTexts();
