// The spin player of an exported web page: filled in below.
"use strict";
