#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/aufruf.h"
#include "app/shell.h"
#include "sprache/sprache.h"

// The documents that list the keys hold the same rows as the keyboard's table, in its order:
// --help and the German manual page by the German names, README and the English manual
// page by the English ones. A key added to the table fails here until every document has it.
namespace {

std::string datei(const std::string& name) {
    std::ifstream in(std::string(BRETTSPIEL_QUELLE) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> zeilen(const std::string& text) {
    std::vector<std::string> z;
    std::istringstream in(text);
    for (std::string zeile; std::getline(in, zeile);) z.push_back(zeile);
    return z;
}

// The entries of a section: from the line that opens it to the first line that ends it.
template <typename Eintrag>
std::vector<std::string> abschnitt(const std::string& text, const std::string& anfang,
                                   const std::regex& ende, Eintrag eintrag) {
    std::vector<std::string> namen;
    bool drin = false;
    const std::vector<std::string> z = zeilen(text);
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (!drin) {
            drin = z[i] == anfang;
            continue;
        }
        if (std::regex_search(z[i], ende)) break;
        eintrag(z, i, namen);
    }
    return namen;
}

// "  name   effect" under "Tasten:"; the name ends at the first run of two spaces.
std::vector<std::string> hilfeTasten() {
    return abschnitt(hilfeText(), "Tasten:", std::regex("^$"),
                     [](const std::vector<std::string>& z, std::size_t i, std::vector<std::string>& n) {
                         std::smatch m;
                         const std::regex zeile("^  (\\S+(?: \\S+)*)  ");
                         if (std::regex_search(z[i], m, zeile)) n.push_back(m[1]);
                     });
}

// The first cell of each row of the README's table of inputs.
std::vector<std::string> readmeTasten() {
    return abschnitt(datei("README.md"), "| Input | Effect |", std::regex("^[^|]"),
                     [](const std::vector<std::string>& z, std::size_t i, std::vector<std::string>& n) {
                         std::smatch m;
                         if (std::regex_search(z[i], m, std::regex("^\\| ([^|]+?) \\|")) &&
                             m[1] != "---")
                             n.push_back(m[1]);
                     });
}

// The text a font request such as .B or .BR prints: .B joins its words with spaces, the
// alternating requests join theirs without; quotes group words.
std::string romanText(const std::string& zeile) {
    std::smatch m;
    if (!std::regex_search(zeile, m, std::regex("^\\.([BIR]+) (.*)$"))) return zeile;
    const bool abwechselnd = m[1].length() > 1;
    std::vector<std::string> worte;
    const std::regex wort("\"([^\"]*)\"|(\\S+)");
    const std::string rest = m[2];
    for (auto w = std::sregex_iterator(rest.begin(), rest.end(), wort); w != std::sregex_iterator(); ++w)
        worte.push_back((*w)[1].matched ? (*w)[1].str() : (*w)[2].str());
    std::string text;
    for (const std::string& w : worte) text += (text.empty() || abwechselnd ? "" : " ") + w;
    // roff's \- is the minus the reader sees
    for (std::size_t i = text.find("\\-"); i != std::string::npos; i = text.find("\\-", i))
        text.erase(i, 1);
    return text;
}

// The tag line after each .TP of the KEYS section, without its font requests and quotes.
std::vector<std::string> manTasten(const std::string& name, const std::string& abschnittsName) {
    return abschnitt(datei(name), ".SH " + abschnittsName, std::regex("^\\.SH"),
                     [](const std::vector<std::string>& z, std::size_t i, std::vector<std::string>& n) {
                         if (z[i] != ".TP" || i + 1 >= z.size()) return;
                         n.push_back(romanText(z[i + 1]));
                     });
}

std::vector<std::string> tabelle(bool englisch) {
    std::vector<std::string> namen;
    for (int i = 0; i < bedienungenAnzahl; ++i)
        namen.push_back(englisch ? bedienungen[i].englisch : bedienungen[i].name);
    return namen;
}

TEST(DocsKeys, HelpReadmeAndBothManualPagesListTheKeyboardTablesRows) {
    EXPECT_EQ(hilfeTasten(), tabelle(false)) << "--help";
    EXPECT_EQ(readmeTasten(), tabelle(true)) << "README.md";
    EXPECT_EQ(manTasten("dist/man/brettspiel.6", "KEYS"), tabelle(true)) << "brettspiel.6";
    EXPECT_EQ(manTasten("dist/man/brettspiel.de.6", "TASTEN"), tabelle(false)) << "brettspiel.de.6";
}

// Where the text names the option: not as the start of a longer name.
bool nennt(const std::string& text, const std::string& option) {
    for (std::size_t i = text.find(option); i != std::string::npos; i = text.find(option, i + 1)) {
        const char nach = i + option.size() < text.size() ? text[i + option.size()] : ' ';
        if (!std::isalnum(static_cast<unsigned char>(nach)) && nach != '-') return true;
    }
    return false;
}

std::string hilfeIn(sprache::Sprache s) {
    sprache::waehle(s, sprache::findeKatalogOrdner());
    const std::string text = hilfeText();
    sprache::waehle(sprache::Sprache::deutsch, "");
    return text;
}

// Both names of every option of our own, in both helps, the README and both manual pages.
TEST(DocsKeys, HelpReadmeAndBothManualPagesNameEveryOptionByBothNames) {
    std::string manEn = datei("dist/man/brettspiel.6"), manDe = datei("dist/man/brettspiel.de.6");
    for (std::string* man : {&manEn, &manDe})  // roff's \- is the minus the reader sees
        *man = std::regex_replace(*man, std::regex("\\\\-"), "-");
    const struct {
        const char* name;
        std::string text;
    } dokumente[] = {
        {"--help", hilfeIn(sprache::Sprache::deutsch)},
        {"English --help", hilfeIn(sprache::Sprache::englisch)},
        {"README.md", datei("README.md")},
        {"brettspiel.6", manEn},
        {"brettspiel.de.6", manDe},
    };
    ASSERT_NE(dokumente[1].text, dokumente[0].text) << "no English catalogue";
    for (const auto& d : dokumente) {
        for (int i = 0; i < eigeneOptionenAnzahl; ++i) {
            for (const char* option : {eigeneOptionen[i].deutsch, eigeneOptionen[i].englisch})
                EXPECT_TRUE(nennt(d.text, option)) << option << " in " << d.name;
        }
    }
    EXPECT_FALSE(nennt("--hostname --host-x", "--host"));
}

// Every character the table names reaches the game; none is named twice.
TEST(DocsKeys, NoCharacterBelongsToTwoRows) {
    for (int c = 1; c < 256; ++c) {
        int zeilen = 0;
        for (int i = 0; i < bedienungenAnzahl; ++i)
            zeilen += std::string(bedienungen[i].zeichen).find(static_cast<char>(c)) != std::string::npos;
        EXPECT_LE(zeilen, 1) << "character " << c;
    }
}

}  // namespace
