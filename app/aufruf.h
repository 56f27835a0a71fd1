#pragma once

#include <string>

// The command line: --help, --version and --ohne-ton of our own, and GLUT's options, which
// glutInit takes.
enum class Aufruf { spielen, hilfe, version, fehler };

// A network game asked for on the command line: --eroeffnen[=PORT] opens one, and
// --beitreten=HOST:PORT with --code=CODE joins one.
struct NetzAufruf {
    bool eroeffnen = false;
    bool beitreten = false;
    unsigned short port = 47800;
    std::string host;
    std::string code;
};

// Looks at the arguments before GLUT does; on a wrong one, fehlerText says what is wrong.
// ohneTon, when given, tells whether --ohne-ton was among them; netz, what network game.
Aufruf pruefeAufruf(int argc, const char* const* argv, std::string& fehlerText,
                    bool* ohneTon = nullptr, NetzAufruf* netz = nullptr);

// The short usage text: how to start, the keys (from the table of keys), the options.
std::string hilfeText();
// The line --version prints.
std::string versionsText();

// The folder of pictures the game reads, Texturen: the working folder's, else the one beside
// the executable (a build tree, started from elsewhere). Makes the folder that holds it the
// working folder and returns true; false if neither has one.
bool findeBilderOrdner();
// The one line that says no pictures were found.
extern const char* const keineBilderText;
