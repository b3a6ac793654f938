// Process entry. The window and its start-up arrive with the shell.
int main() { return 0; }
