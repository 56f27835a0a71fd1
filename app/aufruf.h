#pragma once

#include <string>

// The command line: options of our own (--help, --version, --ohne-ton, --sprache and the
// network game's), and GLUT's options, which glutInit takes.
enum class Aufruf { spielen, hilfe, version, fehler };

// Each option of our own has a German and an English spelling (the same where the languages
// share it), and both work in either language: --ohne-ton or --no-sound, --sprache= or
// --language=, --eroeffnen or --host, --beitreten= or --join=, --zuschauen= or --watch=.
enum class Option { hilfe, version, ohneTon, sprache, eroeffnen, beitreten, zuschauen, code, ohneRouter };
enum class Wert { keiner, kann, muss };  // after "=": none, one that may follow, one needed
struct EigeneOption {
    Option option;
    const char* deutsch;
    const char* englisch;
    Wert wert;
};
extern const EigeneOption eigeneOptionen[];
extern const int eigeneOptionenAnzahl;

// A network game asked for on the command line: --eroeffnen[=PORT] opens one, and
// --beitreten=HOST:PORT with --code=CODE joins one, --zuschauen=HOST:PORT with --code=CODE
// watches one; --ohne-router asks the home router for no port.
struct NetzAufruf {
    bool eroeffnen = false;
    bool ohneRouter = false;
    bool beitreten = false;
    bool zuschauen = false;
    unsigned short port = 47800;
    std::string host;
    std::string code;
};

// Looks at the arguments before GLUT does; on a wrong one, fehlerText says what is wrong.
// ohneTon, when given, tells whether --ohne-ton (--no-sound) was among them; netz, what
// network game.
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
