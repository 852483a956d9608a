// Runs Pacelet's self-test: the demonstration worker behind the dialog.
#include "pacelet/Pacelet.h"

int main(int argc, char** argv)
{
    return qMain(argc, argv);
}
