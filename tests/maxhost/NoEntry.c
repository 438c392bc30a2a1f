/* A module file without an entry point. */
int tarno_maxhost_no_entry(void)
{
    return 0;
}
