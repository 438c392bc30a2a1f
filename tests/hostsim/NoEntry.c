/* A module file without an entry point. */
int tarno_hostsim_no_entry(void)
{
    return 0;
}
