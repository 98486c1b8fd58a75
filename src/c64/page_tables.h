// The PLA: which chip each page of the address space selects in each of the 32 configurations.

#pragma once

/// Fills `mem_layouts`. The wiring never changes, so once is enough.
void page_tables_init();
