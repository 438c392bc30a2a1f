/* The module's copy of the host's common symbol table, fetched once at load.
 * Real-SDK builds compile the SDK's own definition instead. */
#include "maxapi/maxapi.h"

t_common_symbols_table* _common_symbols = NULL;

void common_symbols_init(void)
{
    _common_symbols = common_symbols_gettable();
}
