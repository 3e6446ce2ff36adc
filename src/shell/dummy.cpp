// An empty function with external linkage that does nothing when called.
void quorvane_shell_dummy(){}
