#pragma once
// Daskel's Qt-free core.
//
// How a format plugs in (each format has its own folder, e.g. viewer/s7k/):
//  1. Handler: derive from daskel::FormatHandler. ReadFile(path, prompt,
//     progress) clears, then reads the whole file and keeps every record (its
//     bytes or line text) until the next read or Clear(); it reports failures
//     through the prompt (Prompt::Message) and checks progress.Cancelled()
//     between records (Cancel keeps what was read so far).
//  2. View: derive from daskel::CBaseDaskel. Columns() gives the headings and
//     widths; FillList() calls FillRows(count, makeRow), where makeRow(i, row)
//     writes through the ListRowBuilder `row` the record index, the row image
//     (IMAGE_RECORD or IMAGE_HEADER) and one cell per column: its text and
//     its sort key (an int64 or a string; none for a column whose sort finds
//     every pair equal). The rows keep copies in shared buffers (ListRows.h).
//     The view reaches its records through GetDocument().HandlerAs<MyHandler>().
//  3. Display: override ShowRecord(record). The pane is empty when it is
//     called; write with the output functions (AddTitle, AddHeading, AddField,
//     AddHexWord, ShowRawBinary, ...) in display order; m_bShowRaw tells
//     whether to add the hex dump. Numbers go through daskel::Format, never
//     through the locale.
//  4. Registration: one FormatEntry in RegisterDaskelFormats
//     (viewer/formats/), giving the extensions and the factories of the
//     document (which owns the handler) and of the view. The order of
//     registration is XTF, text log, EM, P2/94, 7k; a path of no registered
//     extension goes to the first.
// Tests write into a RecordingSink and answer through a RecordingPrompt
// (daskel/Testing.h).
#include "daskel/BaseDaskel.h"
#include "daskel/Document.h"
#include "daskel/Format.h"
#include "daskel/Output.h"
#include "daskel/Print.h"
