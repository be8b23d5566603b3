# The layers, as folders of src/ (and tools/): each folder may include its own headers and those
# of the folders listed after it, and nothing else. Read top to bottom it is the build's picture
# of the program: nothing points up, and no two folders include each other.
set(NLEDIT_LAYERS
  "main:shell hosts storage dialogs editing screen session formats document graphics machine"
  "tools:nltool transfer kermit formats document machine"
  "nltool:transfer kermit formats document machine"
  "shell:storage dialogs editing screen session formats document graphics machine"
  "storage:dialogs editing screen session formats document graphics machine"
  "dialogs:editing screen session formats document graphics machine"
  "editing:screen session formats document graphics machine"
  "screen:session formats document graphics machine"
  "session:formats document graphics machine"
  "formats:document"
  "transfer:kermit machine"
  "kermit:"
  "document:"
  "hosts:machine"
  "graphics:machine"
  "machine:"
)
