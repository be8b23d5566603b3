# A table in which two folders include each other.
set(NLEDIT_LAYERS
  "screen:document editing"
  "editing:screen document"
  "document:"
)
