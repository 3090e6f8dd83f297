// Removed once the first UI source lands; keeps the library non-empty.
