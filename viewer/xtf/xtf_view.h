// CXtfDaskel: the record list and displays of an XTF document. No Qt include.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "daskel/BaseDaskel.h"
#include "line_tracking_sink.h"
#include "s7k_data.h"
#include "s7k_view.h"
#include "xtf_handler.h"
#include "xtf_packets.h"

namespace daskel {

// Row kinds, as the list text names them.
enum XtfPacketKind : int {
    XTF_KIND_NONE = -1,
    XTF_KIND_SONAR = 0,
    XTF_KIND_BATHY = 2,
    XTF_KIND_ATTITUDE = 3,
    XTF_KIND_7125_BATHY = 61,
    XTF_KIND_7125_SNIPPET = 62,
    XTF_KIND_POSITION = 100,
    XTF_KIND_HEADER = 111,
};

// What one list row points at: the file header or one packet copy.
struct XtfItem {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};

class CXtfDaskel : private detail::LineTrackingSinkHolder, public CBaseDaskel {
public:
    CXtfDaskel(CDaskelDoc& document, TextSink& sink, Prompt& prompt, ProgressHost& progress);

    std::vector<ListColumn> Columns() const override;
    bool FillList() override;
    // False, with a message box, for a packet whose ping date makes no calendar time,
    // and for a row of no known kind: the pane keeps the record it shows.
    bool PrepareRecord(std::size_t record) override;
    // A selection that shows nothing new leaves the pane where the user scrolled it.
    bool MovesToTopAfterEverySelection() const override { return false; }
    // The display of the record's kind; a field past its copy ends it with one note line.
    void ShowRecord(std::size_t record) override;

    // The kind of a row text (exact comparison); XTF_KIND_NONE for any other text.
    static int GetPacketKind(const std::string& text);
    // The three list orders, over two rows' items: negative, zero or positive. The
    // file header (first byte 123) comes first; otherwise the keys compare unsigned.
    static int ComparePacketType(const XtfItem& a, const XtfItem& b);
    static int CompareTimeTag(const XtfItem& a, const XtfItem& b);
    static int ComparePacketNumber(const XtfItem& a, const XtfItem& b);

    // Row `record`'s item and kind, record 0 being the file header.
    XtfItem Item(std::size_t record, int* kind = nullptr) const;

    // Displays, each over its item.
    void ShowFileHeader(const XtfItem& header);
    void ShowPositionPacket(const XtfItem& packet);
    void ShowAttitudePacket(const XtfItem& packet);
    void ShowSonarPacket(const XtfItem& packet);
    void ShowBathyPacket(const XtfItem& packet);
    void ShowSeaBat13Packet(const XtfItem& packet);
    void ShowSeaBat18Packet(const XtfItem& packet);
    void ShowSeaBat19Packet(const XtfItem& packet);
    void ShowUndecodedSeaBat(const XtfItem& packet);
    void Show7125BathyPacket(const XtfItem& packet);
    void Show7125SnippetPacket(const XtfItem& packet);

    // Parts of the displays, over a decoded packet.
    void ShowPingHeader(const CXtfBathyData& ping);
    void ShowSonarChannels(const CXtfSonarPing& ping);
    void ShowBeamTable(const CXtfBathyData& data);
    void ShowSeaBatType13(const CXtfSeaBatType13& data);
    void ShowSeaBatType18(const CXtfSeaBatType18& data);
    void ShowSeaBatType19(const CXtfSeaBatType19& data);

    // How the 7k displays show a record carried in a 7125 packet.
    static S7kDisplayOptions CarriedRecordOptions();
    // The carried record: it starts at packet offset 256 and its own size field
    // gives its length, cut to the bytes the copy holds.
    static C7kData CarriedRecord(const XtfItem& packet);
    // The carried record's header block, then its data display when the packet kind shows that type.
    void ShowCarriedRecord(const XtfItem& packet, bool snippet);

    // The handler's file header and lists (empty when the document holds another handler).
    const CXtfHandler* Handler() const;

private:
    void AddNote(const RecordEnds& ends);
    // Position or attitude: the packet header lines, the kind's fields, the raw dump.
    void ShowNavigationPacket(const XtfItem& packet, bool position);
    // Decodes the packet as a `Packet`, shows its ping header, then its own part.
    template <class Packet>
    void ShowDecoded(const XtfItem& packet, void (CXtfDaskel::*showPart)(const Packet&)) {
        const Packet data(packet.data, packet.size);
        ShowPingHeader(data);
        (this->*showPart)(data);
    }
    // The one display of types 0x18 and 0x19; `type19` adds the filter lines.
    void ShowSeaBatLayout18(const CXtfSeaBatType18Layout& data, const CXtfSeaBatType19* type19);
    // One field with newline, shown only when the copy holds its `width` bytes at `at`.
    template <class V>
    void OneField(const BoundedReader& r, uint64_t at, uint64_t width, const char* label, V value) {
        r.require(at, width);
        AddField(label, value, true);
    }
    // Left field, separator, right field with newline; both checked before the line is written.
    template <class L, class R>
    void TwoFields(const BoundedReader& r, uint64_t leftAt, uint64_t leftWidth, const char* left, L leftValue,
                   const char* separator, uint64_t rightAt, uint64_t rightWidth, const char* right, R rightValue) {
        r.require(leftAt, leftWidth);
        r.require(rightAt, rightWidth);
        AddField(left, leftValue, false);
        AddText(separator);
        AddField(right, rightValue, true);
    }
};

}  // namespace daskel
