# The layers, as folders of src/ (and tools/): each folder may include its own headers and those
# of the folders listed after it, and nothing else. Read top to bottom it is the build's picture
# of the program: nothing points up, and no two folders include each other.
set(NLEDIT_LAYERS
  "main:shell hosts storage dialogs editing screen session formats document graphics machine printable"
  "tools:nltool transfer kermit formats document machine printable"
  "nltool:transfer kermit formats document machine printable"
  "shell:storage dialogs editing screen session formats document graphics machine printable"
  "storage:dialogs editing screen session transfer kermit formats document graphics machine printable"
  "dialogs:editing screen session formats document graphics machine printable"
  "editing:screen session formats document graphics machine printable"
  "screen:session formats document graphics machine printable"
  "session:formats document graphics machine printable"
  "formats:document printable"
  "transfer:kermit machine printable"
  "kermit:"
  "document:"
  "hosts:machine printable"
  "graphics:machine printable"
  "machine:printable"
  "printable:"
)
