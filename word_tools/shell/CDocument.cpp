// The single document of a word list tool: its file, its modified flag and its title.
#include "word_tools/shell/CDocument.h"

#include "common/foundation/FilePath.h"

bool CDocument::OnNewDocument() {
    pathName_.clear();
    modified_ = false;
    return true;
}

bool CDocument::OnSaveDocument(const std::u16string&) {
    return false;
}

std::u16string CDocument::GetTitle() const {
    if (pathName_.empty()) {
        return kUntitled;
    }
    return FilePath(pathName_).GetFileName();
}
