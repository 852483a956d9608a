#pragma once
// The viewer's own pictures, drawn here: the program's icon, the XTF document
// icon, the plain page of the other document windows, and the toolbar's images.
#include <QIcon>
#include <QPixmap>

namespace daskel {

// Icon 128, the program's: the main frame and the About box.
QIcon MainIcon();
// Icon 129, the XTF document type's own: its windows.
QIcon XtfIcon();
// A plain page: the windows of a document type without an icon of its own.
QIcon PlainDocumentIcon();

// The toolbar's images, 16 x 15 each, in button order: New, Open, Save, Cut,
// Copy, Paste, Print, Show Raw, About.
constexpr int TOOLBAR_IMAGE_COUNT = 9;
constexpr int TOOLBAR_IMAGE_WIDTH = 16;
constexpr int TOOLBAR_IMAGE_HEIGHT = 15;
// A null pixmap for an index outside [0, TOOLBAR_IMAGE_COUNT).
QPixmap ToolbarImage(int index);

}  // namespace daskel
