// Placeholder translation unit for folders without sources yet.
