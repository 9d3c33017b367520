// Writes the shipped data set into the folder given (placeholder).
int main() { return 0; }
