//Maya ASCII 2024 scene
//Name: loopA.ma
//Codeset: UTF-8
file -r -ns "loopB" -rfn "loopBRN" "loopB.ma";
createNode transform -n "a";
