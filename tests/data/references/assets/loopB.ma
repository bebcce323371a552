//Maya ASCII 2024 scene
//Name: loopB.ma
//Codeset: UTF-8
file -r -ns "loopA" -rfn "loopARN" "loopA.ma";
createNode transform -n "b";
