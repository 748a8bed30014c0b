#pragma once

// Where a statement shared by both stores runs: the local journal keeps moments as UTC
// text and numbers runs alone; the laboratory database keeps timestamptz and numbers
// runs per station.
enum class TStoreDialect { Journal, Laboratory };
