/*
 * Registers the viewer's five document types with a FormatRegistry. Each entry gives an id, a
 * name, a file filter, its extensions, two descriptions and the pair of factories that make its
 * document and its view. The calls run in a fixed order, which differs from the order of the ids.
 */
#include "daskel/Formats.h"

#include "daskel/BaseDaskel.h"
#include "em_format.h"
#include "p294_format.h"
#include "raw_format.h"
#include "s7k_format.h"
#include "xtf_format.h"

namespace daskel {

void RegisterDaskelFormats(FormatRegistry& registry) {
    registry.Register({129, "Daskel xtf", "XTF Files(*.xtf)", {".xtf"}, "Triron ISIS xtf File",
                       "Daskel xtf LogFile", MakeXtfDocument, MakeXtfView});
    registry.Register({131, "Daskel raw", "Log Files (*.raw)", {".raw"}, " Reson raw File", "Daskel raw LogFile",
                       MakeRawDocument, MakeRawView});
    // ".em3" files are EM datagram files too: they go to the EM type, not to XTF.
    registry.Register({132, "Daskel all", "Log Files (*.all)", {".all", ".em3"}, " Simrad all File",
                       "Daskel all LogFile", MakeEmDocument, MakeEmView});
    registry.Register({133, "Daskel 294", "Log Files (*.294)", {".294"}, " Reson 294 File", "Daskel 294 LogFile",
                       MakeP294Document, MakeP294View});
    // Only the 7k entry passes the trailing true; the other four entries omit that member.
    registry.Register({130, "Daskel s7k", "Log Files (*.s7k)", {".s7k"}, " Reson 7k File", "Daskel s7k LogFile",
                       MakeS7kDocument, MakeS7kView, true});
}

}  // namespace daskel
