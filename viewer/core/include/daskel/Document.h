#pragma once
// Documents own one format handler each; the registry maps a path to the
// document type that opens it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "daskel/Output.h"

namespace daskel {

class CBaseDaskel;

// Reads a whole file and owns every record until the next read or its end.
class FormatHandler {
public:
    virtual ~FormatHandler() = default;
    // Replaces the records held by those of the file; records read before a
    // failure stay. Reports its own failures through the prompt.
    virtual bool ReadFile(const std::string& path, Prompt& prompt, Progress& progress) = 0;
    virtual void Clear() = 0;
    // What the views show as their caption (normally the path read last).
    virtual std::string GetFilePath() const = 0;
    virtual std::size_t RecordCount() const = 0;
};

// A handler for a format whose reader is not there yet: it reads nothing.
class EmptyHandler : public FormatHandler {
public:
    bool ReadFile(const std::string& path, Prompt&, Progress&) override;
    void Clear() override { m_strFilePath.clear(); }
    std::string GetFilePath() const override { return m_strFilePath; }
    std::size_t RecordCount() const override { return 0; }

private:
    std::string m_strFilePath;
};

class CDaskelDoc {
public:
    explicit CDaskelDoc(std::unique_ptr<FormatHandler> handler);
    virtual ~CDaskelDoc();
    CDaskelDoc(const CDaskelDoc&) = delete;
    CDaskelDoc& operator=(const CDaskelDoc&) = delete;

    FormatHandler& Handler() { return *m_handler; }
    const FormatHandler& Handler() const { return *m_handler; }
    // The handler as its own class, or null when it is another one.
    template <class H> H* HandlerAs() { return dynamic_cast<H*>(m_handler.get()); }

    // The document manager's read of a newly opened document.
    bool Serialize(const std::string& path, Prompt& prompt, ProgressHost& progress);
    // Reads a file into this document behind a progress indicator; false,
    // reading nothing, when asked while a read of this document runs.
    bool LoadFile(const std::string& path, Prompt& prompt, ProgressHost& progress);
    // The document's own Open: reads the file into this document and tells
    // every view to start over. The path name and title stay.
    bool OpenFromOwnDialog(const std::string& path, Prompt& prompt, ProgressHost& progress);

    std::string GetFilePath() const { return m_handler->GetFilePath(); }
    // Path the document manager opened, and its file name (the title).
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_strTitle; }

    // The own Open dialog's file-name box and filter text.
    virtual std::string OwnOpenPattern() const = 0;
    virtual std::string OwnOpenFilter() const = 0;

    void AddView(CBaseDaskel* view);
    void RemoveView(CBaseDaskel* view);
    const std::vector<CBaseDaskel*>& Views() const { return m_views; }
    void UpdateAllViews(CBaseDaskel* sender, int hint);

private:
    std::unique_ptr<FormatHandler> m_handler;
    std::vector<CBaseDaskel*> m_views;
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bReading = false;
};

class C7kDaskelDoc : public CDaskelDoc {
public:
    using CDaskelDoc::CDaskelDoc;
    std::string OwnOpenPattern() const override { return "*.s7k"; }
    std::string OwnOpenFilter() const override { return "7k Files"; }
};

class CRawDaskelDoc : public CDaskelDoc {
public:
    using CDaskelDoc::CDaskelDoc;
    std::string OwnOpenPattern() const override { return "*.raw"; }
    std::string OwnOpenFilter() const override { return "Raw Files"; }
};

class CEM3DaskelDoc : public CDaskelDoc {
public:
    using CDaskelDoc::CDaskelDoc;
    std::string OwnOpenPattern() const override { return "*.em3;*all"; }
    std::string OwnOpenFilter() const override { return "EM3 Files"; }
    bool m_bSwap = false;  // the byte order of the file read, set by the EM reader
};

class CP294DaskelDoc : public CDaskelDoc {
public:
    using CDaskelDoc::CDaskelDoc;
    std::string OwnOpenPattern() const override { return "*.294"; }
    std::string OwnOpenFilter() const override { return "P2/94 Files"; }
};

class CXtfDaskelDoc : public CDaskelDoc {
public:
    using CDaskelDoc::CDaskelDoc;
    std::string OwnOpenPattern() const override { return "*.xtf"; }
    std::string OwnOpenFilter() const override { return "XtfFiles"; }
};

// One document type: its template strings, extensions and factories.
struct FormatEntry {
    int templateId = 0;
    std::string fileNewName;                // "Daskel s7k"
    std::string filterName;                 // "Log Files (*.s7k)"
    std::vector<std::string> extensions;    // lower case with the dot; the first is the filter extension
    std::string fileTypeId;
    std::string fileTypeName;
    std::function<std::unique_ptr<CDaskelDoc>()> makeDocument;
    std::function<std::unique_ptr<CBaseDaskel>(CDaskelDoc&, TextSink&, Prompt&, ProgressHost&)> makeView;
    bool routesCopy = false;                // Edit > Copy reaches the view (the 7k view only)
};

class FormatRegistry {
public:
    void Register(FormatEntry entry);
    const std::vector<FormatEntry>& Entries() const { return m_entries; }
    // The first entry whose extension matches the path's (case ignored),
    // else the first entry; null when nothing is registered.
    const FormatEntry* ForPath(const std::string& path) const;

private:
    std::vector<FormatEntry> m_entries;
};

// The extension of a path's file name, lower case with its dot ("" if none).
std::string PathExtension(const std::string& path);
// The file name of a path.
std::string PathFileName(const std::string& path);

}  // namespace daskel
