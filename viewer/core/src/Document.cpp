/*
 * Holds one file's handler and the views that show its records, and runs file reads through the
 * handler. Each read first calls OnBeforeRead on every view so that no row refers to records being
 * replaced, then runs the handler with a fresh progress. Only OpenFromOwnDialog afterwards sends
 * HINT_FILE_LOADED. FormatRegistry picks a format entry from a path's lowercased extension and
 * falls back to the first entry.
 */
#include "daskel/Document.h"

#include <algorithm>

#include "daskel/BaseDaskel.h"

namespace daskel {

// Reads nothing and only keeps the path.
bool EmptyHandler::ReadFile(const std::string& path, Prompt&, Progress&) {
    m_strFilePath = path;
    return true;
}

CDaskelDoc::CDaskelDoc(std::unique_ptr<FormatHandler> handler) : m_handler(std::move(handler)) {
    // From here on m_handler is never null.
    if (!m_handler) m_handler = std::make_unique<EmptyHandler>();
}

CDaskelDoc::~CDaskelDoc() {
    // Views borrow the records: they go first.
    for (CBaseDaskel* view : std::vector<CBaseDaskel*>(m_views)) view->OnBeforeRead();
    m_handler->Clear();
}

bool CDaskelDoc::Serialize(const std::string& path, Prompt& prompt, ProgressHost& progress) {
    return LoadFile(path, prompt, progress);
}

bool CDaskelDoc::LoadFile(const std::string& path, Prompt& prompt, ProgressHost& progress) {
    // The progress lets events through: a second read must not clear the records under the first.
    if (m_bReading) return false;
    // No row may point at records while the handler replaces them.
    for (CBaseDaskel* view : std::vector<CBaseDaskel*>(m_views)) view->OnBeforeRead();
    m_bReading = true;
    std::unique_ptr<Progress> indicator = progress.Begin();
    const bool ok = m_handler->ReadFile(path, prompt, *indicator);
    m_bReading = false;
    return ok;
}

bool CDaskelDoc::OpenFromOwnDialog(const std::string& path, Prompt& prompt, ProgressHost& progress) {
    if (m_bReading) return false;  // refused, and the views keep the read that runs
    const bool ok = LoadFile(path, prompt, progress);
    // Sent to every view, because a null sender skips none, whether or not the read succeeded.
    UpdateAllViews(nullptr, HINT_FILE_LOADED);
    return ok;
}

void CDaskelDoc::SetPathName(const std::string& path) {
    m_strPathName = path;
    m_strTitle = PathFileName(path);
}

void CDaskelDoc::AddView(CBaseDaskel* view) {
    // A view that is added twice is kept once.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CDaskelDoc::RemoveView(CBaseDaskel* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CDaskelDoc::UpdateAllViews(CBaseDaskel* sender, int hint) {
    for (CBaseDaskel* view : std::vector<CBaseDaskel*>(m_views))
        if (view != sender) view->OnUpdate(sender, hint);
}

void FormatRegistry::Register(FormatEntry entry) { m_entries.push_back(std::move(entry)); }

const FormatEntry* FormatRegistry::ForPath(const std::string& path) const {
    // An empty registry gives null; otherwise an entry always comes back. That is the first entry,
    // in registration order, whose list holds the path's extension, or else the first entry, as
    // for notes.txt or a name without a dot.
    if (m_entries.empty()) return nullptr;
    const std::string ext = PathExtension(path);
    if (!ext.empty()) {
        for (const FormatEntry& entry : m_entries)
            for (const std::string& e : entry.extensions)
                if (e == ext) return &entry;
    }
    return &m_entries.front();
}

std::string PathFileName(const std::string& path) {
    // Only '/' separates directories, so a dot in a directory name never counts.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathExtension(const std::string& path) {
    const std::string name = PathFileName(path);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return {};
    // The extension keeps its dot and is lowercased in ASCII only: A.S7K gives .s7k, and a name
    // that is only .s7k counts as that extension.
    std::string ext = name.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

}  // namespace daskel
