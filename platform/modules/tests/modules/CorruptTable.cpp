// A module whose resource table is damaged: a valid signature and header
// that claims more entries than the table holds.
__asm__(
    ".pushsection .rodata.voltora_resource_table,\"a\",@progbits\n"
    ".balign 16\n"
    ".globl voltora_resource_table\n"
    ".type voltora_resource_table, @object\n"
    "voltora_resource_table:\n"
    ".ascii \"VRES\"\n"
    ".short 1, 32\n"
    ".long 32, 1000, 32, 0, 32, 0\n"
    ".size voltora_resource_table, . - voltora_resource_table\n"
    ".popsection\n");

extern "C" __attribute__((visibility("default"))) int CorruptTableExport() { return 1; }
