// A dialog.
#pragma once
