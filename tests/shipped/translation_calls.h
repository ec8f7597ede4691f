#pragma once
// The texts the code asks the language file for, as far as the source tells:
// every GetTranslation call, with its section and key where they are written
// out (a literal, a constant of the file, or a helper of the file called with
// literals). Calls whose key is only known at run time (a table walked, a
// column's name) are listed unresolved; the run-time lookups cover those.
#include <QString>
#include <vector>

namespace shipped_testing {

struct CallSite {
    QString file; // relative to the source folder, "src/..."
    int line = 0; // of the word GetTranslation
    bool resolved = false;
};

struct KeyInCode {
    QString section;
    QString key;
    QString english; // the built-in text, where the code writes it out
    QString file;
    int line = 0; // of the literal that names the key
};

struct TranslationCalls {
    std::vector<CallSite> sites;
    std::vector<KeyInCode> keys;
};

// Every .cpp and .h under `root`/src but the lookup itself.
TranslationCalls ScanTranslationCalls(const QString &root);

} // namespace shipped_testing
